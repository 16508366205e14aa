# An apt state of our own in a folder, made from the machine's Debian
# sources, so that fetching a package or a source package leaves the
# machine's apt set-up as it is. Sourced by the scripts that fetch:
#
#   own_apt WORK TYPE [SUITE]
#
# makes WORK (anew) with the machine's sources as entries of TYPE (deb or
# deb-src); a SUITE (such as bookworm-backports) is added beside the
# machine's own release wherever a source serves that release. It sets the
# array apt_own, the options that point apt-get and apt-cache at WORK; run
# apt-get "${apt_own[@]}" update before anything else.
own_apt() {
  local work=$1 type=$2 extra=${3:-} release file
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  rm -rf "$work"
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources"
  : >"$work/sources.list"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v type="$type" -v release="$release" -v extra="$extra" '
      /^Types:/ { print "Types: " type; next }
      /^Suites:/ && extra != "" {
        served = 0; added = 0
        for (i = 2; i <= NF; ++i) { if ($i == release) served = 1; if ($i == extra) added = 1 }
        if (served && !added) $0 = $0 " " extra
      }
      { print }' "$file" >"$work/sources/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI SUITE COMPONENTS...: the suite follows the URI.
    awk -v type="$type" -v release="$release" -v extra="$extra" '
      $1 != "deb" { next }
      {
        $1 = type; print
        uri = 2
        if ($2 ~ /^\[/) { while (uri < NF && $uri !~ /\]$/) ++uri; ++uri }
        suite = uri + 1
        if (extra != "" && $suite == release) { $suite = extra; print }
      }' "$file" >>"$work/sources/from-lists.list"
  done
  apt_own=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/sources"
           -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
}
