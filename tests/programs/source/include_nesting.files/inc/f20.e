include f21.e
