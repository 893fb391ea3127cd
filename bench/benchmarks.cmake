# Benchmark programs: each prints its own figures. A program whose source is not in the tree yet is skipped.
function(corvantis_add_bench target source)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    add_executable(${target} ${source})
    target_compile_options(${target} PRIVATE ${CORVANTIS_WARNINGS})
    target_link_libraries(${target} PRIVATE ${CORVANTIS_CORE_LINK})
  endif()
endfunction()

corvantis_add_bench(date_format_bench UDateFormatBench.cpp)
corvantis_add_bench(writer_bench UWriterBench.cpp)
if(TARGET writer_bench)
  target_sources(writer_bench PRIVATE UBenchSupport.cpp UBenchSupport.h)
endif()
# Streaming a million rows per server through the data-access query: rows per second and peak memory.
corvantis_add_bench(uni_stream_bench UUniStreamBench.cpp)
if(TARGET uni_stream_bench)
  target_sources(uni_stream_bench PRIVATE UBenchSupport.cpp UBenchSupport.h)
endif()

# The desktop program's data viewer over 1,000,000 rows: time to the first rows, memory while scrolling.
if(CORVANTIS_BUILD_UI AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/UDataViewerBench.cpp)
  add_executable(data_viewer_bench UDataViewerBench.cpp UBenchSupport.cpp UBenchSupport.h)
  target_compile_options(data_viewer_bench PRIVATE ${CORVANTIS_WARNINGS})
  set_target_properties(data_viewer_bench PROPERTIES AUTOMOC ON)
  target_link_libraries(data_viewer_bench PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,corvantis_ui> Qt6::Test)
endif()
