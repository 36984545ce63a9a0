# Unity builds: a target's sources are compiled a few at a time, several .cpp
# files included into one translation unit, so the headers they share (and the
# precompiled header) are read once per batch instead of once per file.
#
# Batches are made per folder, in name order, each of at most
# VANTREL_UNITY_BATCH files (a folder's files are spread evenly over its
# batches). A new file in a folder therefore only reshuffles that folder's
# batches, and nobody has to keep a list of files.
#
# Files share a translation unit with their neighbours: two files of one
# folder may not both define the same name in an anonymous namespace, as a
# static function or as a namespace-scope constant. Where they do, one of them
# goes in another lane (vantrel_unity_lanes: path from the top of the tree,
# "=", lane number), whose files are batched apart from the others of their
# folder; a file that fits no lane is listed in vantrel_unity_alone and
# compiled by itself. Configure with -DVANTREL_UNITY=OFF to build every file
# alone.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VANTREL_SANITIZE AND NOT VANTREL_FUZZ)
  set(vantrel_unity_default ON)
else()
  set(vantrel_unity_default OFF)
endif()
option(VANTREL_UNITY "Compile each target's sources in batches (unity build)"
       ${vantrel_unity_default})
set(VANTREL_UNITY_BATCH 8 CACHE STRING "Most source files in one unity batch")

# Files batched apart from their folder's others, by lane.
set(vantrel_unity_lanes
  src/calculator/CKetrion2Dlg.cpp=1
  src/climatology/CForecastDays.cpp=1
  src/climatology/FireRiskExport.cpp=1
  src/climatology/FrequencyReports.cpp=1
  src/climatology/StatsGraphPrepare.cpp=2
  src/climatology/ui/CForecastDialog.cpp=1
  src/database/StationsWithWeather.cpp=1
  src/database/schema/AgencyRows.cpp=1
  src/database/schema/WxObsTable.cpp=1
  src/exchange/Fw13Import.cpp=1
  src/exchange/Fw21File.cpp=2
  src/exchange/FwsFireImport.cpp=1
  src/exchange/FwxImport.cpp=3
  src/exchange/GenericFireImport.cpp=2
  src/exchange/InformsImport.cpp=4
  src/exchange/StationCatalog.cpp=1
  src/exchange/WxExport.cpp=1
  src/exchange/WxImportRows.cpp=1
  src/exchange/ui/CImportDialog.cpp=1
  src/exchange/ui/CWxExportDialog.cpp=1
  src/fireanalysis/FireSummaryGraph.cpp=1
  src/fireanalysis/ui/CandidatesWindows.cpp=1
  src/fireanalysis/ui/FireAnalysisWindows.cpp=2
  src/fireanalysis/ui/FireSummaryWindows.cpp=3
  src/hourly/CDiurnalAnalysis2.cpp=1
  src/hourly/ui/EventLocatorWindows.cpp=1
  src/hourly/ui/WindRoseWindows.cpp=2
  src/output/ui/CCumulativeFrame.cpp=1
  src/output/ui/COverlayDialog.cpp=1
  src/output/ui/ReportWindows.cpp=2
  src/platform/db/TextCollationUpgrade.cpp=1
  src/platform/ui/FileDialog.cpp=1
  src/platform/ui/MessageBox.cpp=2
  src/platform/ui/PrintDialog.cpp=3
  src/season/ui/CTermProbabilitiesDialog.cpp=1
  src/season/ui/CTermsDialog.cpp=2
  src/season/ui/TermWindows.cpp=1
  src/shell/ui/CWorkingSetDialog.cpp=1
  src/stations/LFIOptions.cpp=1
  src/stations/StationEdits.cpp=1
  src/stations/ui/CustomInitDialogs.cpp=1
  tests/batch/quick_batch_window_test.cpp=1
  tests/climatology/compile_test.cpp=1
  tests/climatology/event_locator_test.cpp=3
  tests/climatology/frequency_reports_test.cpp=1
  tests/climatology/pair_reports_test.cpp=2
  tests/climatology/quick_batch_test.cpp=4
  tests/climatology/severity_reports_test.cpp=5
  tests/climatology/sig_fire_test.cpp=6
  tests/climatology/sig_parallel_test.cpp=7
  tests/climatology/stats_listing_test.cpp=2
  tests/climatology/summary_reports_test.cpp=8
  tests/climatology/user_variables_test.cpp=9
  tests/database/schema/open_collation_test.cpp=1
  tests/database/sets_columns_test.cpp=1
  tests/exchange/fwx_import_test.cpp=1
  tests/exchange/raw_fws_import_test.cpp=1
  tests/hourly/diurnal_test.cpp=1
  tests/hourly/event_criteria_test.cpp=2
  tests/hourly/event_locator_test.cpp=3
  tests/hourly/hourly_listing_test.cpp=4
  tests/models/nfdrs2016_update_test.cpp=1
  tests/output/graph_drawing_test.cpp=1
  tests/output/stats_graph_hand_off_test.cpp=1
  tests/output/stats_overlay_test.cpp=2
  tests/rating/fuel_model_test.cpp=1
  tests/rating/indexes_test.cpp=2
  tests/rating/rating_object_test.cpp=3
  tests/rating/state_file_test.cpp=4
  tests/season/season_runs_test.cpp=1
  tests/season/ui/pocket_card_window_test.cpp=2
  tests/season/ui/season_windows_test.cpp=1
  tests/shell/working_set_form_test.cpp=1
  tests/stations/gsi_options_test.cpp=1
  tests/stations/station_edits_test.cpp=1
  tests/stations/user_browse_dialog_test.cpp=2
)

# Files compiled alone.
set(vantrel_unity_alone
)

# vantrel_unity(target): batch the target's .cpp files by folder.
function(vantrel_unity target)
  if(NOT VANTREL_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(dirs)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(rel IN_LIST vantrel_unity_alone)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    set(lane)
    foreach(entry IN LISTS vantrel_unity_lanes)
      if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL rel)
        set(lane "_lane${CMAKE_MATCH_2}")
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "${dir}${lane}" key)
    if(NOT key IN_LIST dirs)
      list(APPEND dirs ${key})
      set(files_${key})
    endif()
    list(APPEND files_${key} ${src})
  endforeach()
  foreach(key IN LISTS dirs)
    list(SORT files_${key})
    list(LENGTH files_${key} count)
    # ceil(count / batch) batches, filled evenly.
    math(EXPR batches "(${count} + ${VANTREL_UNITY_BATCH} - 1) / ${VANTREL_UNITY_BATCH}")
    set(index 0)
    foreach(src IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A test fixture in an anonymous namespace is fine in its own file; in a
    # batch, GCC warns that the file holding it is an included one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
