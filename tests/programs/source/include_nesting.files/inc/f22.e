include f23.e
