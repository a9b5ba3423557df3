include f18.e
