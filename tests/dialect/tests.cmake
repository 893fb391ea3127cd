target_sources(unit_tests PRIVATE
)
target_sources(db_tests PRIVATE
)
