#g the wrong c.e
