include f19.e
