// Placeholder translation unit until the first core type lands.
