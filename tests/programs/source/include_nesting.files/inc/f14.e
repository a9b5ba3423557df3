include f15.e
