include f9.e
