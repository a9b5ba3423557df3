include f13.e
