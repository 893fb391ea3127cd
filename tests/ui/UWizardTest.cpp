// The wizards driven against the servers (the four kinds, saved and run headless) follow in this file.
