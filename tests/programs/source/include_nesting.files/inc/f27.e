include f28.e
