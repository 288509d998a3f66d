# Reads a GoogleTest XML result file and prints Suite.Case for each case
# holding an element named by want: failure (a failed case) or skipped.
#   awk -f failed-cases.awk -v want=failure results.xml
/<testcase / {
  name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
  suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
  current = suite "." name
}
$0 ~ ("<" want "[ />]") && current != "" && !(current in seen) {
  seen[current] = 1
  print current
}
