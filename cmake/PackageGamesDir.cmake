# Run by CPack on the staged package, before it is packed: Debian keeps a
# game's program in /usr/games, not /usr/bin. The game finds its data from
# games/ as from bin/ (../share/upsling).
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin")
foreach(bin IN LISTS staged)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${bin}/upsling" "${usr}/games/upsling")
  file(REMOVE_RECURSE "${bin}")
endforeach()
if(NOT staged)
  message(FATAL_ERROR "PackageGamesDir: no usr/bin under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
