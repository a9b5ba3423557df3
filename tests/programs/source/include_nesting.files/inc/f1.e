include f2.e
