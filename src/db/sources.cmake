target_sources(corvantis_core PRIVATE
  src/db/URttiUtil.cpp src/db/URttiUtil.h
)
