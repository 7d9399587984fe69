# The linter over generated content sets of 5,000 to 500,000 dialogue lines.
lumen_bench(lint lumen_lint)
