# Install rules and the Debian package.
#
# Layout under the prefix:
#   bin/ovw                                   the interpreter
#   share/ovw/include/*.e                     the include library (found as <bin>/../share/ovw)
#   share/ovw/orvane.tmLanguage.json          TextMate grammar
#   share/man/man1/ovw.1                      manual page
#   share/doc/ovw/, share/doc/ovw/examples/   documents and example programs
#   share/vim/vimfiles/{syntax,ftdetect}/     Vim files: $VIM/vimfiles is on the default
#                                             'runtimepath' of a Vim installed under the
#                                             same prefix (Debian's: /usr/share/vim/vimfiles)

set(OVW_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/ovw)

install(TARGETS ovw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Files that other parts of the tree add: each is installed when it exists. The
# glob re-runs the configuration when one appears or goes, so that the rules follow.
file(GLOB_RECURSE OVW_SHIPPED_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES true
     include/* man/* docs/* examples/* editors/*)
if(EXISTS ${CMAKE_SOURCE_DIR}/include)
  install(DIRECTORY include/ DESTINATION ${OVW_SHARE_DIR}/include FILES_MATCHING PATTERN "*.e")
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/man/ovw.1)
  install(FILES man/ovw.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/docs)
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/examples)
  install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()
foreach(kind syntax ftdetect)
  if(EXISTS ${CMAKE_SOURCE_DIR}/editors/vim/${kind}/orvane.vim)
    install(FILES editors/vim/${kind}/orvane.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/${kind})
  endif()
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/editors/textmate/orvane.tmLanguage.json)
  install(FILES editors/textmate/orvane.tmLanguage.json DESTINATION ${OVW_SHARE_DIR})
endif()

# cpack -G DEB: the run-time dependencies come from the executable itself (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME ovw)
set(CPACK_PACKAGE_VERSION 2.4.0)
set(CPACK_PACKAGE_VENDOR "ovw")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interpreter for the Orvane 2.4 programming language")
set(CPACK_PACKAGE_DESCRIPTION
    "ovw compiles each statement of an Orvane program in one pass into threaded\n\
intermediate code and runs it at once. Orvane is a small dynamic language of atoms and\n\
sequences; the package holds the interpreter, its include library, the manual page,\n\
documents, examples and editor files.")
set(CPACK_PACKAGE_CONTACT "ovw maintainers <ovw@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
