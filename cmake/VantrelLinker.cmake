# A faster linker when one is installed (mold, else lld); never required.
# The test programs and harnesses all link the same large static libraries,
# which the default linker reads slowly.
option(VANTREL_FAST_LINKER "Link with mold or lld when it is installed" ON)
if(VANTREL_FAST_LINKER AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld="
   AND NOT CMAKE_SHARED_LINKER_FLAGS MATCHES "-fuse-ld=")
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} VANTREL_HAVE_LD_${linker})
    if(VANTREL_HAVE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()
