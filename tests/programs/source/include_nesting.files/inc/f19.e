include f20.e
