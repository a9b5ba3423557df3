include f10.e
