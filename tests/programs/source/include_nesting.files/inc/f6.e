include f7.e
