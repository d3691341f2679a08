// Filled in by the stand-in work.
