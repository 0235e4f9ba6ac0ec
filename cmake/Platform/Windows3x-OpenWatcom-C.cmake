include(Platform/Windows3x-OpenWatcom)
__windows3x_open_watcom(C)
