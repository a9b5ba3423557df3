include f6.e
