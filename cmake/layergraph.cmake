# The layers of src/ and what each builds on; read by the build (one library per layer, linking the
# layers it builds on) and by the layering check (cmake/layers.cmake).
# Layers, lowest first: store; base; document, grid; library, calc; content; sheet, report,
# exchange, progress; shell. A layer builds on every layer of the rank below its own, and on those of
# its own rank named in OSTREL_SAME_RANK_<layer>; those named there never build on it.
set(OSTREL_LAYERS store base document grid library calc content sheet report exchange progress shell)
set(rank_store 0)
set(rank_base 1)
set(rank_document 2)
set(rank_grid 2)
set(rank_library 3)
set(rank_calc 3)
set(rank_content 4)
set(rank_sheet 5)
set(rank_report 5)
set(rank_exchange 5)
set(rank_progress 5)
set(rank_shell 6)
set(OSTREL_SAME_RANK_calc library)
set(OSTREL_SAME_RANK_report sheet)
set(OSTREL_SAME_RANK_exchange sheet report)
set(OSTREL_SAME_RANK_progress sheet)
