include f25.e
