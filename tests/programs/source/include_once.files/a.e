puts(1, "a.e read\n")
