include f29.e
