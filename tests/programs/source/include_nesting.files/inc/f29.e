include f30.e
