include f31.e
