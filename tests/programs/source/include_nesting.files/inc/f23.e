include f24.e
