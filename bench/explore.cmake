# The whole explorer on the demo content: simulated game time per wall second over all cores.
lumen_bench(explore)
add_dependencies(bench_explore lumen)
