include a.e
puts(1, "b.e read\n")
