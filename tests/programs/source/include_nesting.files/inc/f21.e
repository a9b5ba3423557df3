include f22.e
