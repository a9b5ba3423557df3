include f17.e
