// placeholder entry point; replaced by the host work
