include f16.e
