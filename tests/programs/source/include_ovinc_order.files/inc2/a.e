-- found here
? #g
