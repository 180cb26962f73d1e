// Placeholder until the image decoder lands.
