include f11.e
