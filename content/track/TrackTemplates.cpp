// Track piece templates: built in this folder.
