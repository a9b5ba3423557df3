include f5.e
