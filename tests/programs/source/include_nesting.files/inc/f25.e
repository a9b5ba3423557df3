include f26.e
