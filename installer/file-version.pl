#!/usr/bin/perl
# Reads or sets the file version of a PE file's version resource (VS_FIXEDFILEINFO).
#   file-version.pl FILE          prints the file version as A.B.C.D
#   file-version.pl --set A.B.C.D FILE   writes it (file and product version) into FILE
# The fixed part is found by its signature; a file with none, or with more than one, is refused.
use strict;
use warnings;

my $set;
if (@ARGV && $ARGV[0] eq '--set') {
    shift @ARGV;
    $set = shift @ARGV;
}
die "usage: file-version.pl [--set A.B.C.D] FILE\n" unless @ARGV == 1;
my $path = $ARGV[0];

open(my $in, '<:raw', $path) or die "cannot read $path: $!\n";
my $bytes = do { local $/; <$in> };
close $in;

my $signature = pack('V', 0xFEEF04BD);
my $at = index($bytes, $signature);
die "$path: no version resource\n" if $at < 0;
die "$path: more than one version resource\n" if index($bytes, $signature, $at + 1) >= 0;

# dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, ...LS
if (!defined $set) {
    my ($ms, $ls) = unpack('V2', substr($bytes, $at + 8, 8));
    printf "%d.%d.%d.%d\n", $ms >> 16, $ms & 0xFFFF, $ls >> 16, $ls & 0xFFFF;
    exit 0;
}
my @parts = $set =~ /^(\d+)\.(\d+)\.(\d+)\.(\d+)$/ or die "not a version A.B.C.D: $set\n";
die "a part of $set exceeds 65535\n" if grep { $_ > 65535 } @parts;
my $fixed = pack('V2', ($parts[0] << 16) | $parts[1], ($parts[2] << 16) | $parts[3]);
substr($bytes, $at + 8, 8) = $fixed;
substr($bytes, $at + 16, 8) = $fixed;
open(my $out, '>:raw', $path) or die "cannot write $path: $!\n";
print $out $bytes;
close $out or die "cannot write $path: $!\n";
