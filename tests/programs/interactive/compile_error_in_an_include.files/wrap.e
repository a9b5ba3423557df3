-- Prints when read, so a second reading shows.
puts(1, "wrap read\n")
include broken.e
puts(1, "wrap end\n")
