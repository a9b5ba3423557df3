include f8.e
