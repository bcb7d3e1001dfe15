# Every outside library enters here, each behind one target name.

find_package(Threads REQUIRED)

# RapidXML: header-only (Debian librapidxml-dev installs /usr/include/rapidxml).
find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_CROSSCOMPILING)
  # The build machine's /usr/include must not enter a cross build (its C
  # headers would shadow the target's): take RapidXML alone from there.
  file(COPY ${RAPIDXML_INCLUDE_DIR}/rapidxml DESTINATION ${CMAKE_BINARY_DIR}/third_party/include)
  set(RAPIDXML_INCLUDE_DIR ${CMAKE_BINARY_DIR}/third_party/include)
endif()
add_library(zova_rapidxml INTERFACE)
target_include_directories(zova_rapidxml SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR})

# OpenSSL: the SHA-256 digest and the SSL start-up at module load. Debian has
# no build for MinGW; there the digest comes from the system's CNG.
if(NOT WIN32)
  find_package(OpenSSL REQUIRED)
endif()

# lib3mf: the simulated host's 3MF export and the stand-in build manager.
set(ZOVA_HAVE_LIB3MF OFF)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig)
  if(PkgConfig_FOUND)
    # Debian names the module "lib3MF"; other distributions "lib3mf".
    pkg_search_module(LIB3MF IMPORTED_TARGET lib3mf lib3MF)
    if(LIB3MF_FOUND)
      set(ZOVA_HAVE_LIB3MF ON)
    endif()
  endif()
endif()
