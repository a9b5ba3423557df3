include f12.e
