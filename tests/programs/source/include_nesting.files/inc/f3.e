include f4.e
