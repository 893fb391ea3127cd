target_sources(corvantis_ui PRIVATE
)
