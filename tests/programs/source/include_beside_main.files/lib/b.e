include c.e
