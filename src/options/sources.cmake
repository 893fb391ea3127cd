target_sources(corvantis_core PRIVATE
)
