include f3.e
