include f27.e
