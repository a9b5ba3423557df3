include f14.e
